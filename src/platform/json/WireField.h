#pragma once

// The field list of a record in the declarative wire form: a record lists its
// JSON keys once, as (key, member) pairs returned by `static auto
// wireFields()`, and gets its decoding, encoding and hashing from
// platform/json/WireRecord.h. This header is what a record's own header
// needs; the coding lives in its source file.

#include <tuple>

namespace orvo::wire {

// One key and the member it fills.
template <typename Record, typename T>
struct Field
{
    const char16_t *key;
    T Record::*member;
};

template <typename Record, typename T>
constexpr Field<Record, T> field(const char16_t *key, T Record::*member)
{
    return {key, member};
}

// A member record whose own fields are written into this record's object,
// each key preceded by this field's key (a procedure's "p_" parameters that
// share their columns with another record). Encoding only.
template <typename Record, typename T>
struct PrefixedFields : Field<Record, T>
{
};

template <typename Record, typename T>
constexpr PrefixedFields<Record, T> prefixedFields(const char16_t *prefix, T Record::*member)
{
    return {{prefix, member}};
}

} // namespace orvo::wire
