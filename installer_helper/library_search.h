#pragma once
// The installer's process searches only the system folder for the libraries
// loaded after this (SetDefaultDllDirectories with
// LOAD_LIBRARY_SEARCH_SYSTEM32; where the system lacks it, SetDllDirectory
// with "" takes at least the current folder out): a setup runs from a
// download folder, where anyone may leave a library named like a system one
// that the shell or a message box would load. Called by each entry point
// that makes the system load libraries.
namespace kv::installer {

void SearchSystemFolderOnly();

}  // namespace kv::installer
