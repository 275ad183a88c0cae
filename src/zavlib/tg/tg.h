#pragma once
// Grid times.
namespace broma {

// YYMMDD to YYYYMMDD by the two-digit-year rule; the input unchanged when
// its year is invalid.
int tg_yymd_(int iyymd);

}  // namespace broma
