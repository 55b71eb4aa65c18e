#pragma once
// A text held once and shared by all who need it: the editor's QString, or UTF-8 bytes (a file
// read, a document the program printed, a saved entry's JSON), which for the mostly-ASCII
// documents that get large take half the room of a QString. Copies share the one text; the
// other form is made only when asked for.

#include <QString>
#include <memory>
#include <string>
#include <string_view>

class SharedText {
public:
    SharedText() = default;
    SharedText(QString text) : m_text(std::move(text)) {}
    explicit SharedText(std::string utf8) : m_utf8(std::make_shared<const std::string>(std::move(utf8))) {}
    explicit SharedText(std::shared_ptr<const std::string> utf8) : m_utf8(std::move(utf8)) {}

    [[nodiscard]] bool isUtf8() const
    {
        return m_utf8 != nullptr;
    }
    // In the units the text is held in: UTF-16 code units, or bytes of UTF-8 (the units
    // kLargeText counts in).
    [[nodiscard]] qsizetype size() const
    {
        return m_utf8 ? qsizetype(m_utf8->size()) : m_text.size();
    }
    [[nodiscard]] bool isEmpty() const
    {
        return size() == 0;
    }
    // The text as a QString: the one held, or one decoded now.
    [[nodiscard]] QString toString() const;
    // The text as UTF-8: the bytes held, or bytes encoded now.
    [[nodiscard]] std::shared_ptr<const std::string> utf8() const;
    // Whether `needle` (ASCII) occurs in the text, without converting it.
    [[nodiscard]] bool containsAscii(std::string_view needle) const;

    // The same text, read without converting either side; copies of one text compare at once.
    friend bool operator==(const SharedText &a, const SharedText &b);

private:
    QString m_text;
    std::shared_ptr<const std::string> m_utf8;
};
