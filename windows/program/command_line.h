#pragma once
// The program's command line as parameters, split the way the start-up code
// always has: blanks (and other characters up to ' ') separate, double quotes
// group blanks and are removed. The program's own name is not a parameter.
#include <string>
#include <vector>

namespace kv::win {

std::vector<std::string> SplitParameters(const std::string& commandLine);
std::vector<std::wstring> SplitParameters(const std::wstring& commandLine);
// The parameters of this process as the system holds them (GetCommandLineW):
// the ANSI copy of the command line has its characters that the code page
// lacks replaced by look-alikes, which name other files.
std::vector<std::wstring> CommandLineParameters();
// Overwrites the passphrase after "/QORTAXLUPN:" in the process's own copies
// of its command line, so that nothing reading them later finds it.
void WipeSwitchInProcessCommandLine();

}  // namespace kv::win
