#pragma once

/// Marks what libkesbase.so exports; everything else in it is hidden.
#define KES_API __attribute__((visibility("default")))
