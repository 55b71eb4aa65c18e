#pragma once
// One side of the compare view: the document as highlighted JSON, each changed line on the
// background of what happened to it, and a bar where a value of the other side is missing.

#include <cstdint>
#include <memory>
#include <vector>

#include "textview/json_syntax_view.h"

class DiffTextView : public JsonSyntaxView {
    Q_OBJECT
public:
    explicit DiffTextView(QWidget *parent = nullptr);

    // The text and one mark per shown line (see LineMark in compare_result.h).
    void setMarkedText(PreparedTextPtr text, std::shared_ptr<const std::vector<std::uint8_t>> marks);
    // The mark of shown line `line` (for tests).
    [[nodiscard]] std::uint8_t markOf(int line) const;

protected:
    void paintLineBackground(QPainter &painter, int line, const QRectF &box) const override;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_marks;
};
