// Any bytes as a configuration image (cut or zero-filled to its size): exporting it and
// importing the export gives back the same image byte for byte; and any bytes read as a JSON
// document are refused or accepted without a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compare/Exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vyl::ConfigImage image;
    auto& bytes = image.fileBytes();
    for (std::size_t i = 0; i < size && i < bytes.size(); ++i) {
        bytes[i] = data[i];
    }
    const auto back = vyl::exchange::ImportJson(vyl::exchange::ExportJson(image));
    if (!back.image || back.image->fileBytes() != bytes) {
        std::abort();
    }
    (void)vyl::exchange::ImportJson(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
