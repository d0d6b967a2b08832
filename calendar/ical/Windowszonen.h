#pragma once
// Outlook and Exchange name a time zone by its Windows name ("W. Europe Standard Time"). The
// rules of each zone come from libical; this is only the list of names.

#include <iterator>
#include <string_view>

namespace kalender {

// The IANA name for a Windows zone name, or an empty view when the name is not one.
std::string_view Iana_Von_Windows(std::string_view windowsName);

struct Zonenpaar {
    std::string_view windows, iana;
};
extern const Zonenpaar Windowszonen[];
extern const std::size_t Windowszonen_Anzahl;

} // namespace kalender
