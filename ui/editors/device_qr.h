#pragma once
// The device's QR code: byte mode, level L, a quiet zone of 4 modules; drawn, copied and saved.
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "model/language.h"

namespace qx::ui {

inline constexpr int kQrQuietZone = 4;
inline constexpr int kQrPixelsPerModule = 5;

struct QrMatrix {
    int width = 0;             // modules per side, without the quiet zone
    std::vector<bool> dark;    // row by row
    bool empty() const { return width == 0; }
};

// The symbol of the bytes of `text` (UTF-8 without byte order mark); empty when it cannot be encoded.
QrMatrix EncodeQr(const std::string& text);
// Black on white with the quiet zone, `pixelsPerModule` each; a monochrome image.
QImage QrImage(const QrMatrix& m, int pixelsPerModule = kQrPixelsPerModule);
// Saves by the extension of `path` (.bmp, .jpg/.jpeg, .png, .svg). An empty text when it was
// written, else the message (in `lang`) to show.
std::string SaveQr(const QrMatrix& m, const QString& path, Lang lang);

}  // namespace qx::ui
