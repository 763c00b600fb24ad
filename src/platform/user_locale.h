// Whether texts for the user may be written in UTF-8: the user's locale says
// so. Otherwise only ASCII is safe to show. Each host answers it its own way.
#pragma once

#include <string_view>

namespace tolka {

bool user_locale_is_utf8();

// Whether a locale name such as "en_US.UTF-8", "C.utf8" or
// "English_United States.65001" names the UTF-8 character set: the judge for
// a locale that is named but cannot be loaded.
bool locale_name_is_utf8(std::string_view name);

}  // namespace tolka
