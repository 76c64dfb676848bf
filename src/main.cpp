// The game takes no command line; it plays in its working directory, the folder of its data.
#include "framework/WinMain.h"

int main() {
    // The entry steps end with 1 after a normal end and 0 when the window could not be set up.
    return WinMain() == 1 ? 0 : 1;
}
