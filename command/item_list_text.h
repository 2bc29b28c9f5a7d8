#pragma once
// The item-list text: several paths in one string, as drops, the open
// dialog, paste and the command line hand them to a command.
//
// Joining: items in order, separated by single commas. An item holding a
// character of code 32 or lower, a '"' or a ',' is put in double quotes with
// every '"' inside doubled; others are written as they are. A list whose one
// item is empty is written as "".
//
// Splitting: characters 1..32 before an item are skipped. A quoted item runs
// to its closing quote (a doubled quote stands for one); an unquoted one up
// to the next character of code 32 or lower or the next ','. After an item
// characters 1..32 are skipped; a ',' is consumed with the blanks after it,
// and a ',' at the very end adds an empty item. So an unquoted blank also
// separates items. The text ends at its first NUL.
#include <string>
#include <vector>

namespace kv {

std::string JoinItemList(const std::vector<std::string>& items);
std::vector<std::string> SplitItemList(const std::string& text);

}  // namespace kv
