#pragma once
// Symbols are hidden by default; only host entry points carry BROMA_EXPORT.
#define BROMA_EXPORT __attribute__((visibility("default")))
