// vyl's own start-up, ended at the first paint of its main window.
#include "StartupProbe.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
    return vyl::qt::RunProgram(argc, argv,
                               [](QMainWindow& frame) { new vyl::bench::FirstPaint(frame); });
}
