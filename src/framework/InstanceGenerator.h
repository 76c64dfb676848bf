// The class factory: every class that data and scripts name by text derives from
// InstanceGenerator, and the registry turns such a name into a new object and an object back
// into its name.
#pragma once

#include "base/RefObj.h"

#include <map>
#include <string>
#include <typeinfo>

class SendValue;

class InstanceGenerator {
public:
    virtual ~InstanceGenerator() = default;

    using InstanceCreator = RefObj<InstanceGenerator> (*)(RefObj<SendValue> sendValue);

    struct RegistryEntry {
        std::string typeName; // type_info::name of the class
        InstanceCreator creator;
    };
    using Registry = std::map<std::u16string, RegistryEntry>;

    // Empties the registry and registers every creatable class.
    static void Initialize();

    // Adds a function that registers classes to those Initialize runs. Each file with
    // creatable classes holds a static Registrar, so the factory knows none of them.
    struct Registrar {
        explicit Registrar(void (*registerClasses)());
    };

    // A new object of the class registered under className, or an empty handle.
    static RefObj<InstanceGenerator> Create(const std::u16string& className,
                                            RefObj<SendValue> sendValue = RefObj<SendValue>());
    // The name under which the type is registered, or an empty string.
    static std::u16string GetClassName(const std::type_info& type);
    // The same for the dynamic type of the object.
    template <class T> static std::u16string GetClassName(const T& object) {
        return GetClassName(typeid(object));
    }

    // A name and its class; the creator makes a value-initialised T unless one is given.
    template <class T>
    static void Register(const std::u16string& className,
                         InstanceCreator creator = &CreateDefault<T>) {
        registry_.emplace(className, RegistryEntry{typeid(T).name(), creator});
    }
    static const Registry& Registered() { return registry_; }
    // The default creator; public because a default argument names it where Register is called.
    template <class T> static RefObj<InstanceGenerator> CreateDefault(RefObj<SendValue>) {
        return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new T()));
    }

private:
    static void RequireInitialized();

    // Defined among the global objects (Globals.cpp).
    static Registry registry_;
    static bool initialized_;
};
