#pragma once
// Paths inside the suite are UTF-8 text on every system. Windows names its files in UTF-16:
// whatever path comes from Windows (the environment, the registry, the command line, the
// program's own file, a folder listing) or goes to it (a file call, the shell) crosses that
// border here, once. The narrow "A" calls and std::filesystem's own reading of a narrow string
// would take the text in the process's code page, which turns "Jürgen" into "JÃ¼rgen" or
// loses what that code page lacks.

#include <filesystem>
#include <string>

namespace plattform {

// A path from its text, and the text of a path.
std::filesystem::path Pfad(const std::string& utf8);
std::string Pfadtext(const std::filesystem::path& pfad);

#ifdef _WIN32
std::wstring Breit(const std::string& utf8);
// A name that is not valid UTF-16 (a lone surrogate half) gets U+FFFD in its place.
std::string Schmal(const std::wstring& utf16);
#endif

} // namespace plattform
