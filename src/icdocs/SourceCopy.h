#pragma once
// Whether a row written from a source document is that document's copy: the inter-company
// documents are numbered by the branch that raised them, so the number alone can name the
// documents of two branches, and what the copy took over from its source tells them apart.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/db/Query.h"

namespace icdocs {

// One value a row took over from its source: the column it was written to, the source column
// it came from, and whether it is a number.
struct CopiedValue {
    const char* written;
    const char* source;
    bool number = false;
};

// True when the current row of `written` still carries the current source row's value in every
// column named. Texts compare as the database compares them (letter case and trailing blanks do
// not count); numbers as they were written (at most 15 significant digits), so a figure read
// back equals the one it was written from.
bool carriesSource(const db::Query& written, const db::Query& source, std::initializer_list<CopiedValue> values);

// One copied text or number against its source, by the rules above.
bool sameText(std::string_view written, std::string_view source);
bool sameNumber(double written, double source);

// A text in the form the database compares it in, letter case and trailing blanks dropped: two
// texts are the same by sameText exactly when these are equal, so it can key a map.
std::string comparedText(std::string_view s);

}  // namespace icdocs
