// A stand-in for the runtime-library builder: it builds nothing, and fails for a path that ends in "fail".
#include <cstdint>
#include <string_view>

extern "C" __attribute__((visibility("default"))) int16_t MakeRuntimeLib(const char* path) {
    return std::string_view(path).ends_with("fail") ? 1 : 0;
}
