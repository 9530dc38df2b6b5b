/*
 * Publishes a set of typed byte blocks on Qt's clipboard and reads them back one form at a time.
 * Plain text goes through QString and comes out as UTF-8, while other types pass as raw bytes. The
 * reads share one lookup that yields null without an open display, so they then answer with
 * nothing.
 */
#include "platform/desktop/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/desktop/Display.h"

namespace platform::desktop {
namespace {

constexpr const char* kPlainText = "text/plain";

// Copies the bytes, because the QMimeData outlives the caller's items.
QByteArray bytesOf(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The pointer is borrowed from the clipboard: use it within the call and don't store it, as new
// content may delete the object.
const QMimeData* content() {
    return Display::isOpen() ? QGuiApplication::clipboard()->mimeData() : nullptr;
}

}  // namespace

void Clipboard::set(const std::vector<ClipboardItem>& items) {
    if (!Display::isOpen()) return;
    auto* data = new QMimeData;  // the clipboard takes it over
    for (const ClipboardItem& item : items) {
        if (item.mimeType == kPlainText)
            data->setText(QString::fromUtf8(bytesOf(item.bytes)));
        else
            data->setData(QString::fromStdString(item.mimeType), bytesOf(item.bytes));
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

void Clipboard::clear() {
    if (Display::isOpen()) QGuiApplication::clipboard()->clear();
}

std::optional<std::vector<uint8_t>> Clipboard::get(const std::string& mimeType) {
    const QMimeData* data = content();
    if (data == nullptr) return std::nullopt;
    QByteArray bytes;
    if (mimeType == kPlainText) {
        if (!data->hasText()) return std::nullopt;
        bytes = data->text().toUtf8();
    } else {
        const QString type = QString::fromStdString(mimeType);
        if (!data->hasFormat(type)) return std::nullopt;
        bytes = data->data(type);
    }
    // A form that is offered but holds no bytes gives an empty vector, which callers can tell from
    // the nullopt of a missing form.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool Clipboard::has(const std::string& mimeType) {
    const QMimeData* data = content();
    if (data == nullptr) return false;
    return mimeType == kPlainText ? data->hasText() : data->hasFormat(QString::fromStdString(mimeType));
}

std::vector<std::string> Clipboard::mimeTypes() {
    std::vector<std::string> types;
    if (const QMimeData* data = content())
        for (const QString& type : data->formats()) types.push_back(type.toStdString());
    return types;
}

}  // namespace platform::desktop
