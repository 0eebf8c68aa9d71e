/*
 * Starts the Qt program through the shell's RunProgram.
 */
#include "shell/Program.h"

int main(int argc, char** argv) {
    return vyl::qt::RunProgram(argc, argv);
}
