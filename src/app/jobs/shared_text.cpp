/*
 * Answers from whichever form is held: a non-null m_utf8 decides, and m_text is read only without
 * it.
 */
#include "jobs/shared_text.h"

#include <QAnyStringView>
#include <QLatin1StringView>

#include "jobs/utf8_text.h"

QString SharedText::toString() const
{
    return m_utf8 ? QString::fromUtf8(m_utf8->data(), qsizetype(m_utf8->size())) : m_text;
}

std::shared_ptr<const std::string> SharedText::utf8() const
{
    // New bytes are not stored, so each call on a QString text encodes again.
    return m_utf8 ? m_utf8 : std::make_shared<const std::string>(utf8Of(m_text));
}

bool SharedText::containsAscii(std::string_view needle) const
{
    if (m_utf8)
        return std::string_view(*m_utf8).find(needle) != std::string_view::npos;
    return m_text.contains(QLatin1StringView(needle.data(), qsizetype(needle.size())));
}

bool operator==(const SharedText &a, const SharedText &b)
{
    if (a.m_utf8 && b.m_utf8)
        return a.m_utf8 == b.m_utf8 || *a.m_utf8 == *b.m_utf8;
    // Equal data pointers mean shared characters, which leaves only the lengths to compare.
    if (!a.m_utf8 && !b.m_utf8)
        return a.m_text.constData() == b.m_text.constData() ? a.m_text.size() == b.m_text.size() : a.m_text == b.m_text;
    // Exactly one side holds UTF-8 here, so each line picks the form from the side that has it.
    const QString &text = a.m_utf8 ? b.m_text : a.m_text;
    const std::string &utf8 = a.m_utf8 ? *a.m_utf8 : *b.m_utf8;
    return QAnyStringView::equal(QUtf8StringView(utf8.data(), qsizetype(utf8.size())), QStringView(text));
}
