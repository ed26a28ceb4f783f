#pragma once
// Output lines gathered in one growing buffer and written to a file descriptor in large writes,
// instead of a stream write per line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/language.h"

namespace qx::cli {

inline constexpr Text kCannotWriteOut{
    "ERR3065 Die Ausgabe kann nicht geschrieben werden (%s). Bitte Platz und Schreibrechte am Ziel prüfen.",
    "ERR3065 Cannot write the output (%s). Check the free space and the write permission of the target."};

class LineOutput {
public:
    explicit LineOutput(int fd, std::size_t flushAt = std::size_t{1} << 20);

    // Lines are appended here; call Written() after each line or group of lines.
    std::string& Buffer() { return buf_; }
    // Writes the buffer once it has grown past the limit; false once a write failed.
    bool Written() { return buf_.size() < flushAt_ || Flush(); }
    // Writes what is gathered; false (with error()) once a write failed.
    bool Flush();
    int error() const { return error_; }

private:
    int fd_;
    std::size_t flushAt_;
    std::string buf_;
    int error_ = 0;
};

// Writes all n bytes, retrying short and interrupted writes; 0 or the errno of the failure.
int WriteAll(int fd, const char* data, std::size_t n);

}  // namespace qx::cli
