/*
 * Turns text into a QR module matrix with libqrencode, paints it as a monochrome image with a
 * white quiet zone, and saves it as BMP, PNG, JPEG or SVG, chosen by the file's extension.
 * EncodeQr's matrix feeds both QrImage and SaveQr, and SaveQr reports a failure as message text.
 */
#include "editors/device_qr.h"

#include <QFile>
#include <QPainter>
#include <memory>

#include <qrencode.h>

#include "model/device_editor_rules.h"

namespace qx::ui {

QrMatrix EncodeQr(const std::string& text) {
    // QRcode_free releases the library's symbol on every return path. Version 0 lets the library
    // pick the smallest version that fits. A null result leaves the matrix empty.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          QR_ECLEVEL_L),
        QRcode_free);
    QrMatrix m;
    if (!code) return m;
    m.width = code->width;
    m.dark.resize(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.width));
    // libqrencode keeps the dark flag in bit 0 of each module byte; the other bits are dropped.
    for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1u;
    return m;
}

QImage QrImage(const QrMatrix& m, int pixelsPerModule) {
    // With width 21 and 5 pixels per module the side is (21 + 8) × 5 = 145 pixels; an empty matrix
    // gives an all-white 40-pixel square.
    const int side = (m.width + 2 * kQrQuietZone) * pixelsPerModule;
    QImage img(side, side, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so the quiet zone and every light module start white before the dark
    // modules are set.
    img.fill(0);
    for (int y = 0; y < m.width; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (!m.dark[static_cast<std::size_t>(y * m.width + x)]) continue;
            for (int py = 0; py < pixelsPerModule; ++py)
                for (int px = 0; px < pixelsPerModule; ++px)
                    img.setPixel((x + kQrQuietZone) * pixelsPerModule + px, (y + kQrQuietZone) * pixelsPerModule + py, 1);
        }
    return img;
}

std::string SaveQr(const QrMatrix& m, const QString& path, Lang lang) {
    const std::string name = path.toStdString();
    bool written = false;
    switch (QrPictureOf(name)) {
        case QrPicture::Bmp: written = QrImage(m).save(path, "BMP"); break;
        case QrPicture::Png: written = QrImage(m).save(path, "PNG"); break;
        case QrPicture::Jpeg:
            written = QrImage(m).convertToFormat(QImage::Format_Grayscale8).save(path, "JPEG", 100);
            break;
        case QrPicture::Svg: {
            QFile f(path);
            const std::string svg = QrSvg(m.dark, m.width, kQrQuietZone, kQrPixelsPerModule);
            written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                      f.write(svg.data(), static_cast<qint64>(svg.size())) == static_cast<qint64>(svg.size());
            break;
        }
        // An unknown extension returns the format message without opening the file.
        case QrPicture::Unknown: return Fmt(kErr8065QrFormat, lang, name);
    }
    return written ? std::string() : Fmt(kErr8066QrWrite, lang, name);
}

}  // namespace qx::ui
