/*
 * Turns a null result of the named lookup into std::out_of_range, so a caller gets either a field
 * or an exception; the const overloads cast const away only to share that lookup and return a
 * copy.
 */
#include "forms/state_fields.h"

#include <stdexcept>

#include "model/named_fields.h"

namespace quorlan {

float& realField(ProblemState& s, const std::string& name) {
  if (float* field = realFieldNamed(s, name)) return *field;
  throw std::out_of_range("no real field " + name);
}

float realField(const ProblemState& s, const std::string& name) {
  return realField(const_cast<ProblemState&>(s), name);
}

int32_t& integerField(ProblemState& s, const std::string& name) {
  if (int32_t* field = integerFieldNamed(s, name)) return *field;
  throw std::out_of_range("no integer field " + name);
}

int32_t integerField(const ProblemState& s, const std::string& name) {
  return integerField(const_cast<ProblemState&>(s), name);
}

}  // namespace quorlan
