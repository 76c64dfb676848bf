# Make reads a prerequisite named "a(b)" as an archive member and one holding ":" as a rule, and
# neither can be escaped; other punctuation and white space fare little better. A file with such
# a name is depended on through a copy under the build folder with a plain name, which configure
# refreshes whenever the file changes (configure_file makes the file an input of the build
# system itself, which make never reads as a prerequisite). A ";" or "\" cannot stand in a CMake
# list at all, so such a name is refused at configure time rather than late in the build.

# Sets OUT to the files under DIR (recursively), each as a path the build can depend on.
# EXCLUDE names subfolders of DIR to leave out.
function(qm_content_depends out dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
    file(GLOB_RECURSE bad RELATIVE ${dir} "${dir}/*[;\\]*")
    if(bad)
        message(FATAL_ERROR "${dir}/${bad}: CMake cannot list a file whose name holds a ';' or a "
            "'\\' (a '\\' shows as '/' here): rename it")
    endif()
    file(GLOB_RECURSE files RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*)
    foreach(folder IN LISTS arg_EXCLUDE)
        list(FILTER files EXCLUDE REGEX "^${folder}/")
    endforeach()
    set(result)
    foreach(name IN LISTS files)
        qm_dependable_file(path ${dir}/${name})
        list(APPEND result ${path})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Sets OUT to FILE itself when its name is plain, else to its copy under the build folder.
function(qm_dependable_file out file)
    string(REGEX MATCH "[]\\[() :#$%*?=|!&<>'\"`{}~\t\n^]" odd "${file}")
    if(odd STREQUAL "")
        set(${out} ${file} PARENT_SCOPE)
        return()
    endif()
    string(MD5 hash "${file}")
    set(copy ${CMAKE_BINARY_DIR}/dependable/${hash})
    configure_file(${file} ${copy} COPYONLY)
    set(${out} ${copy} PARENT_SCOPE)
endfunction()
