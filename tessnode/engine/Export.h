#pragma once

/// Marks what libTessNode.so exports; everything else in it is hidden.
#define TESS_API __attribute__((visibility("default")))
