/*
 * Writes each added pair, made readable, into two temporary files: text in the first and hex in
 * the second. The line count grows even after writing has failed. Clear truncates both files in
 * place. Read flushes and rereads each file from its start, then seeks back to the end so that
 * later Adds append.
 */
#include "trace/trace_line_journal.h"

#include <unistd.h>

#include "trace/trace_text.h"

namespace qx {

TraceLineJournal::TraceLineJournal() {
    for (std::FILE*& f : files_) {
        f = std::tmpfile();  // gone with the program, whatever ends it
        // A file that could not be made leaves the journal incomplete; Clear checks each file
        // again, so it cannot repair this.
        complete_ = complete_ && f != nullptr;
    }
}

TraceLineJournal::~TraceLineJournal() {
    for (std::FILE* f : files_)
        if (f) std::fclose(f);
}

void TraceLineJournal::Add(std::string_view ascii, std::string_view hex) {
    ++lines_;
    // Counted but not written, so lines() can exceed what the files hold.
    if (!complete_) return;
    const std::string_view panes[] = {ascii, hex};
    for (int i = 0; i < 2; ++i) {
        std::string line = ReadableCp1252(panes[i]);
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), files_[i]) != line.size()) complete_ = false;
    }
}

void TraceLineJournal::Clear() {
    lines_ = 0;
    complete_ = true;
    for (std::FILE* f : files_) {
        // The flush comes before truncating so that buffered bytes are not written out later past
        // the new end.
        if (!f || std::fflush(f) != 0 || ::ftruncate(::fileno(f), 0) != 0) complete_ = false;
        if (f) std::rewind(f);
    }
}

bool TraceLineJournal::Read(std::string& text, std::string& hex) const {
    std::string* out[] = {&text, &hex};
    for (int i = 0; i < 2; ++i) {
        std::FILE* f = files_[i];
        out[i]->clear();
        if (!f || std::fflush(f) != 0) return false;
        std::rewind(f);
        char buf[1 << 16];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out[i]->append(buf, n);
        const bool read = !std::ferror(f);
        std::fseek(f, 0, SEEK_END);  // later lines go behind these
        if (!read) return false;
    }
    return true;
}

}  // namespace qx
