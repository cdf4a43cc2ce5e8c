// The little JSON the page and the core exchange: strings quoted and escaped,
// numbers as the shortest text that reads back.
#pragma once

#include <string>
#include <string_view>

namespace quorlan::web {

std::string jsonString(std::string_view text);

}  // namespace quorlan::web
