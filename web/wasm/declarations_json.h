// The declarations the page's forms are made from, as one JSON text: every kind
// with its form (title, fields in OK's order with label, unit, help, integer or
// real, and the rule of the parameter each edits), and every parameter with its
// rule's words. web/build.sh writes it once into the page's sources.
#pragma once

#include <string>

namespace quorlan::web {

std::string declarationsJson();

}  // namespace quorlan::web
