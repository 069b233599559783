#include "platform/TableView.h"

#include "platform/Font.h"
#include "platform/Label.h"

#include <QPainter>

namespace {

// A separator half a point thick at the bottom of a one-point strip (frames are whole points).
class Hairline : public View
{
public:
    Hairline(const QRectF &frame, const QColor &color)
        : View(frame)
        , m_color(color)
    {
        setUserInteractionEnabled(false);
    }

    void setColor(const QColor &color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), m_color);
    }

private:
    QColor m_color;
};

} // namespace

TableView::TableView(QWidget *parent, Style style)
    : ScrollView(parent)
    , m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
}

TableView::TableView(const QRectF &frame, Style style, QWidget *parent)
    : TableView(parent, style)
{
    setFrame(frame);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    layoutRows();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    layoutRows();
}

void TableView::setTableHeaderView(QWidget *view)
{
    if (m_header && m_header != view)
        m_header->deleteLater();
    m_header = view;
    if (view)
        addSubview(view);
    layoutRows();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_footer && m_footer != view)
        m_footer->deleteLater();
    m_footer = view;
    if (view)
        addSubview(view);
    layoutRows();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).cells.size()) : 0;
}

void TableView::reloadData()
{
    for (Section &s : m_sections) {
        for (TableViewCell *c : s.cells) {
            c->hide();
            c->deleteLater();
        }
        qDeleteAll(s.separators);
        delete s.header;
    }
    m_sections.clear();
    m_pressed = nullptr;
    TableViewDataSource *source = m_source.get();
    if (!source) {
        layoutRows();
        return;
    }
    const int sections = qMax(0, source->numberOfSectionsInTableView(this));
    for (int sec = 0; sec < sections; ++sec) {
        Section s;
        s.title = source->titleForHeaderInSection(this, sec);
        const int rows = qMax(0, source->numberOfRowsInSection(this, sec));
        for (int row = 0; row < rows; ++row) {
            TableViewCell *cell = source->cellForRowAtIndexPath(this, {sec, row});
            if (!cell)
                cell = new TableViewCell();
            addSubview(cell);
            s.cells.append(cell);
        }
        m_sections.append(s);
    }
    if (m_selected
        && (m_selected->section >= sections || m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    layoutRows();
    applyEditing(false);
}

void TableView::layoutRows()
{
    const qreal w = width();
    qreal y = 0;
    if (m_header) {
        m_header->move(0, 0);
        m_header->resize(int(w), m_header->height());
        y += m_header->height();
    }
    TableViewDelegate *delegate = m_tableDelegate.get();
    for (int sec = 0; sec < m_sections.size(); ++sec) {
        Section &s = m_sections[sec];
        qreal headerHeight = delegate ? delegate->heightForHeaderInSection(this, sec) : -1;
        if (headerHeight < 0)
            headerHeight = s.title.isEmpty() ? (m_style == Style::Grouped ? 35 : 0)
                                             : (m_style == Style::Grouped ? 55 : 22);
        s.headerHeight = headerHeight;
        if (!s.title.isEmpty() && headerHeight > 0) {
            if (!s.header) {
                auto *label = new Label();
                label->setText(m_style == Style::Grouped ? s.title.toUpper() : s.title);
                label->setFont(m_style == Style::Grouped ? Font::systemFont(14) : Font::boldSystemFont(17));
                label->setTextColor(m_style == Style::Grouped ? QColor(109, 109, 114) : Qt::black);
                label->setBackgroundColor(
                    m_style == Style::Grouped ? Qt::transparent : QColor(247, 247, 247));
                s.header = label;
                addSubview(label);
            }
            const qreal labelHeight = m_style == Style::Grouped ? 20 : headerHeight;
            s.header->setFrame(QRectF(
                0, y + headerHeight - labelHeight - (m_style == Style::Grouped ? 6 : 0), w, labelHeight));
            s.header->setContentsMargins(15, 0, 15, 0);
        }
        y += headerHeight;
        // Separators are kept from one layout to the next: a table of many rows is laid out again
        // on every resize, and making its lines anew each time is what would cost.
        const bool lines = m_separatorStyle == SeparatorStyle::SingleLine;
        const qsizetype lineCount = lines ? s.cells.size() : 0;
        while (s.separators.size() > lineCount)
            delete s.separators.takeLast();
        s.tops.clear();
        for (int row = 0; row < s.cells.size(); ++row) {
            qreal h = delegate ? delegate->heightForRowAtIndexPath(this, {sec, row}) : -1;
            if (h < 0)
                h = m_rowHeight;
            TableViewCell *cell = s.cells.at(row);
            s.tops.append(y);
            cell->setFrame(QRectF(0, y, w, h));
            cell->show();
            if (lines) {
                const bool last = row == s.cells.size() - 1;
                const qreal inset = last && m_style == Style::Grouped ? 0 : 15;
                const QRectF frame(inset, y + h - 1, w - inset, 1);
                if (row < s.separators.size()) {
                    auto *line = static_cast<Hairline *>(s.separators.at(row));
                    line->setFrame(frame);
                    line->setColor(m_separatorColor);
                } else {
                    auto *line = new Hairline(frame, m_separatorColor);
                    addSubview(line);
                    s.separators.append(line);
                }
            }
            y += h;
        }
    }
    if (m_footer) {
        m_footer->move(0, int(y));
        m_footer->resize(int(w), m_footer->height());
        y += m_footer->height();
    }
    setContentSize(QSizeF(w, y));
    if (m_selected) {
        if (TableViewCell *c = cellForRowAtIndexPath(*m_selected))
            c->setSelected(true);
    }
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &path) const
{
    if (path.section < 0 || path.section >= m_sections.size())
        return nullptr;
    const Section &s = m_sections.at(path.section);
    return path.row >= 0 && path.row < s.cells.size() ? s.cells.at(path.row) : nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (int sec = 0; sec < m_sections.size(); ++sec) {
        const qsizetype row = m_sections.at(sec).cells.indexOf(cell);
        if (row >= 0)
            return IndexPath {sec, int(row)};
    }
    return std::nullopt;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &path) const
{
    TableViewCell *cell = cellForRowAtIndexPath(path);
    return cell ? cell->frame() : QRectF();
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    for (int sec = 0; sec < m_sections.size(); ++sec) {
        const Section &s = m_sections.at(sec);
        for (int row = 0; row < s.cells.size(); ++row) {
            if (s.cells.at(row)->frame().contains(point))
                return IndexPath {sec, row};
        }
    }
    return std::nullopt;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> out;
    const QRectF shown(contentOffset(), QSizeF(size()));
    for (const Section &s : m_sections) {
        for (TableViewCell *c : s.cells) {
            if (c->frame().intersects(shown))
                out.append(c);
        }
    }
    return out;
}

void TableView::selectRowAtIndexPath(const IndexPath &path, bool animated)
{
    if (m_selected && !(*m_selected == path)) {
        if (TableViewCell *old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, animated);
    }
    if (TableViewCell *cell = cellForRowAtIndexPath(path)) {
        m_selected = path;
        cell->setSelected(true, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath &path, bool animated)
{
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == path)
        m_selected.reset();
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    applyEditing(animated);
}

void TableView::applyEditing(bool animated)
{
    TableViewDataSource *source = m_source.get();
    TableViewDelegate *delegate = m_tableDelegate.get();
    for (int sec = 0; sec < m_sections.size(); ++sec) {
        const Section &s = m_sections.at(sec);
        for (int row = 0; row < s.cells.size(); ++row) {
            TableViewCell *cell = s.cells.at(row);
            const bool canEdit = !source || source->canEditRowAtIndexPath(this, {sec, row});
            cell->setIndentsWhileEditing(canEdit);
            cell->setEditingStyle(canEdit && delegate
                    ? delegate->editingStyleForRowAtIndexPath(this, {sec, row})
                    : canEdit ? TableViewCell::EditingStyle::Delete
                              : TableViewCell::EditingStyle::None);
            if (cell->isEditing() != (m_editing && canEdit))
                cell->setEditing(m_editing && canEdit, animated);
        }
    }
}

TableViewCell *TableView::cellAt(const QPointF &point) const
{
    const auto path = indexPathForRowAtPoint(point + contentOffset());
    return path ? cellForRowAtIndexPath(*path) : nullptr;
}

void TableView::touchesBegan(const QPointF &point)
{
    ScrollView::touchesBegan(point);
    m_pressed = cellAt(point);
    const bool selectable = m_editing ? m_allowsSelectionDuringEditing : m_allowsSelection;
    if (m_pressed && selectable && m_pressed->selectionStyle() != TableViewCell::SelectionStyle::None)
        m_pressed->setHighlighted(true);
}

void TableView::touchesEnded(const QPointF &point)
{
    ScrollView::touchesEnded(point);
    QPointer<TableViewCell> cell = m_pressed;
    m_pressed = nullptr;
    if (!cell)
        return;
    cell->setHighlighted(false);
    if (cellAt(point) != cell)
        return;
    const auto path = indexPathForCell(cell);
    if (!path)
        return;
    const QPointF inCell = cell->mapFrom(this, point.toPoint());
    if (m_editing && cell->isEditing() && cell->editingStyle() != TableViewCell::EditingStyle::None
        && inCell.x() < TableViewCell::kEditingIndent) {
        if (TableViewDataSource *source = m_source.get())
            source->commitEditingStyle(this, cell->editingStyle(), *path);
        return;
    }
    const bool selectable = m_editing ? m_allowsSelectionDuringEditing : m_allowsSelection;
    if (!selectable)
        return;
    selectRowAtIndexPath(*path, false);
    if (TableViewDelegate *delegate = m_tableDelegate.get())
        delegate->didSelectRowAtIndexPath(this, *path);
}

void TableView::touchesCancelled()
{
    ScrollView::touchesCancelled();
    if (m_pressed)
        m_pressed->setHighlighted(false);
    m_pressed = nullptr;
}
