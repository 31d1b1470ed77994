#pragma once
// The characters a PostgreSQL server's BIG5 conversion does not encode as code page 950 does,
// and what to convert in their place (postgres_order.cpp). Same length, one character each.

namespace engine::postgres {

extern const char16_t* const kBig5From;
extern const char16_t* const kBig5To;

}  // namespace engine::postgres
