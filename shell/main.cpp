#include "framework/app/FrameworkApp.h"
#include "shell/MainApp.h"

int main(int argc, char** argv) { return FrameworkApp::RunProgram(argc, argv, new MainApp); }
