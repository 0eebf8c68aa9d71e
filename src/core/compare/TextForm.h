// Any file as lines of text for a line-by-line comparison, such as git's textconv: a data
// file's every value in words, one to a line; a file of another size its size and its bytes
// in hex, so that a damaged version still shows what changed rather than failing the diff.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vyl::compare {

// The most bytes of a file shown as hex; a longer file is said to go on.
inline constexpr std::size_t kMaxTextFormBytes = 1u << 20;

// `bytes` are the file's first bytes; `more` says that the file goes on past them.
std::string TextForm(std::span<const std::uint8_t> bytes, bool more);

}  // namespace vyl::compare
