#pragma once
// Where the system looks for the libraries that a process loads later on its
// own (the shell, COM, the common dialogs load some by name).
namespace kv {

// Windows: the system folder only (SetDefaultDllDirectories with
// LOAD_LIBRARY_SEARCH_SYSTEM32): neither the program's folder (a download
// folder, where anyone can leave a library named like a system one) nor the
// current folder is searched. Where the system lacks that call (Windows 7
// without its update), the current folder at least leaves the search
// (SetDllDirectory with ""). Nothing elsewhere. Called first thing by each
// program.
void RestrictLibrarySearch();

}  // namespace kv
