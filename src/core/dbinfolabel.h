#pragma once
#include <QWidget>
#include <functional>

namespace db {
class DataSource;
}
namespace ui {
class FieldLink;
}

namespace core {

// A read-only, framed label showing one field of the current row (the
// employee's name, a journal number, a computed age) in a coloured box that
// stands out from the edits. It paints itself entirely; a new label is 21
// pixels high and never resizes to its text at run time.
class TDBInfoLabel : public QWidget {
    Q_OBJECT
public:
    enum TFrameType { frSingle, frShadow, fr3D, frNone, frMotif };
    static constexpr int DefaultColor = 12253694;

    explicit TDBInfoLabel(QWidget* parent = nullptr);

    // Binding; both setters repaint, whatever the value.
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    void setDataField(const QString& name);
    QString dataField() const;

    // Fill colour (a TColor value), border style and horizontal placement of
    // the text; the setters repaint only when the value changes.
    void setColor(int tcolor);
    int color() const { return m_color; }
    void setFrame(TFrameType frame);
    TFrameType frame() const { return m_frame; }
    void setAlignment(Qt::Alignment alignment);   // left, right or centre
    Qt::Alignment alignment() const { return m_alignment; }
    // The box keeps the size its form gives it; the flag is kept for the
    // forms that set it and changes nothing.
    void setAutoSize(bool on) { m_autoSize = on; }
    bool autoSize() const { return m_autoSize; }

    // The text painted: the bound field's value while its dataset is open,
    // otherwise "".
    QString displayText() const;
    // Width of the frame in pixels: 2 for fr3D, 4 for frMotif, else 1.
    int borderWidth() const;

    std::function<void()> onClick;
    std::function<void()> onDblClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void drawFrame(QPainter& p) const;

    ui::FieldLink* m_link;
    int m_color = DefaultColor;
    TFrameType m_frame = frSingle;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = false;
};

} // namespace core
