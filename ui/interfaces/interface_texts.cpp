/*
 * Converts between record bytes in Windows-1252 and Qt strings, going through UTF-8.
 */
#include "interfaces/interface_texts.h"

#include "model/codepage.h"

namespace qx::ui {

QString ShowBytes(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

std::string TypedBytes(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace qx::ui
