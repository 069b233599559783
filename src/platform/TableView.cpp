/*
 * Lays out sections of rows in a scrolling view and keeps cells just for rows near the visible
 * part. reloadData() asks the data source for titles and counts, layoutRows() turns heights into
 * positions, and updateShownRows() then retires cells that left the range and has showRow() fetch
 * the missing ones. Scrolling runs the last step alone. `m_shown` maps a row to its cell and
 * separator; retired cells wait in `m_reusable` by identifier, and separators in `m_spareLines`.
 * `m_reloading` and `m_laying` hold off nested layouts while the delegates are being asked.
 */
#include "platform/TableView.h"

#include "platform/Font.h"
#include "platform/Label.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr qreal kHeaderInset = 15;

// A separator half a point thick at the bottom of a one-point strip (frames are whole points).
class Hairline : public View
{
public:
    Hairline(const QRectF &frame, const QColor &color)
        : View(frame)
        , m_color(color)
    {
        // The strip lies over the last point of its row, where a touch is meant for the row.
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
    if (style == m_separatorStyle)
        return;
    m_separatorStyle = style;
    layoutRows();
}

void TableView::setSeparatorColor(const QColor &color)
{
    if (color == m_separatorColor)
        return;
    m_separatorColor = color;
    // Spare lines are not touched here: placeRow() gives them the current colour when it takes
    // them again.
    for (auto &[key, shown] : m_shown) {
        if (shown.line)
            static_cast<Hairline *>(shown.line)->setColor(color);
    }
}

void TableView::setTableHeaderView(QWidget *view)
{
    // The table disposes of a header it replaces. Passing the same view again keeps it and lays
    // out anew, which picks up a changed height.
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
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).tops.size()) : 0;
}

void TableView::setNeedsReload()
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    // Several requests before the event loop runs give one reload. The flag is checked again
    // because a direct reloadData() in the meantime has already done the work. With `this` as
    // context, the call is dropped if the table is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_reloadPending)
            reloadData();
    });
}

void TableView::reloadData()
{
    m_reloadPending = false;
    // retireRow() erases its entry, so each turn starts from a fresh begin(). This must come
    // before the sections are cleared: the rows in `m_shown` index into `m_sections` without a
    // check in placeRow().
    while (!m_shown.empty())
        retireRow(m_shown.begin());
    for (Section &s : m_sections)
        delete s.header;
    m_sections.clear();
    m_pressed = nullptr;
    TableViewDataSource *source = m_source.get();
    if (source) {
        // The data source may set the table's looks while it answers; one layout follows.
        m_reloading = true;
        const int sections = qMax(0, source->numberOfSectionsInTableView(this));
        for (int sec = 0; sec < sections; ++sec) {
            Section s;
            s.title = source->titleForHeaderInSection(this, sec);
            const int rows = qMax(0, source->numberOfRowsInSection(this, sec));
            // This only makes room; layoutRows() fills in the values. The size of `tops` also
            // serves as the section's row count.
            s.tops.resize(rows);
            s.heights.resize(rows);
            m_sections.append(s);
        }
        m_reloading = false;
    }
    // The selection is kept by position, so it stays on the same section and row even if another
    // item is there now.
    if (m_selected
        && (m_selected->section >= m_sections.size()
            || m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    layoutRows();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &paths)
{
    TableViewDelegate *delegate = m_tableDelegate.get();
    bool heightChanged = false;
    for (const IndexPath &path : paths) {
        if (path.section < 0 || path.section >= m_sections.size() || path.row < 0
            || path.row >= numberOfRowsInSection(path.section))
            continue;
        // A negative height means the delegate leaves it to the table's own row height.
        qreal h = delegate ? delegate->heightForRowAtIndexPath(this, path) : -1;
        if (h < 0)
            h = m_rowHeight;
        // Compared before the check for a cell, since a row out of view also moves the rows below
        // it. The new height is not stored here; the full layout after the loop does that and
        // places the cells again.
        if (h != m_sections.at(path.section).heights.at(path.row))
            heightChanged = true;
        const auto row = m_shown.find(keyOf(path));
        if (row == m_shown.end())
            continue;
        // Its cell and separator wait to be taken again: the data source dequeues the one, the
        // row takes the other.
        retireRow(row);
        showRow(path);
    }
    if (heightChanged)
        layoutRows();
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    const auto queue = m_reusable.find(identifier);
    if (queue == m_reusable.end() || queue->isEmpty())
        return nullptr;
    // The cell retired last is handed out first. It is still hidden; placeRow() shows it once it
    // belongs to a row.
    TableViewCell *cell = queue->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    layoutRows();
}

void TableView::scrolled()
{
    if (!m_laying)
        updateShownRows();
}

void TableView::layoutRows()
{
    // Setting frames or asking the delegate may lead back here; a nested run would work on
    // half-filled positions.
    if (m_reloading || m_laying)
        return;
    m_laying = true;
    const qreal w = width();
    // `y` runs down the content. With a 100-point table header, a plain title of 22 and two rows
    // of 44, the rows start at 122 and 166 and the content ends at 210.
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
        // Defaults when the delegate gives no height: 55 for a grouped section with a title and 35
        // without, 22 for a plain one with a title and 0 without.
        if (headerHeight < 0)
            headerHeight = s.title.isEmpty() ? (m_style == Style::Grouped ? 35 : 0)
                                             : (m_style == Style::Grouped ? 55 : 22);
        s.headerHeight = headerHeight;
        if (!s.title.isEmpty() && headerHeight > 0) {
            const bool grouped = m_style == Style::Grouped;
            // Built once per section; later layouts only move it. reloadData() deletes it along
            // with the section.
            if (!s.header) {
                s.header = new View();
                s.header->setUserInteractionEnabled(false);
                if (!grouped)
                    s.header->setBackgroundColor(QColor(247, 247, 247));
                // The phone's header text: smaller than the rows' and grey, so that it heads them
                // rather than reading as a row of its own.
                auto *label = new Label(s.header);
                label->setText(grouped ? s.title.toUpper() : s.title);
                label->setFont(Font::systemFont(14));
                label->setTextColor(QColor(109, 109, 114));
                addSubview(s.header);
            }
            // A grouped header's text sits just above its group; a plain header is a band of its own.
            const qreal labelHeight = grouped ? 20 : headerHeight;
            // Grouped, with a height of 55: the label is 20 high and starts at 29, leaving 6
            // points above the rows. Plain: it fills the band from 0.
            const qreal labelTop = headerHeight - labelHeight - (grouped ? 6 : 0);
            s.header->setFrame(QRectF(0, y, w, headerHeight));
            // Inset from the table's edge by the rows' own margin.
            if (auto *label = s.header->findChild<Label *>())
                label->setFrame(
                    QRectF(kHeaderInset, labelTop, qMax<qreal>(0, w - 2 * kHeaderInset), labelHeight));
        }
        y += headerHeight;
        // Heights are asked of every row (they place the rows below), cells only of rows in view.
        for (int row = 0; row < s.tops.size(); ++row) {
            qreal h = delegate ? delegate->heightForRowAtIndexPath(this, {sec, row}) : -1;
            if (h < 0)
                h = m_rowHeight;
            s.tops[row] = y;
            s.heights[row] = h;
            y += h;
        }
    }
    if (m_footer) {
        m_footer->move(0, int(y));
        m_footer->resize(int(w), m_footer->height());
        y += m_footer->height();
    }
    // Still under `m_laying`, so if the new size scrolls the content, scrolled() does nothing; the
    // update at the end catches up.
    setContentSize(QSizeF(w, y));
    m_laying = false;
    // Rows that keep their cells may have moved or changed their looks.
    for (auto row = m_shown.begin(); row != m_shown.end(); ++row)
        placeRow({row->first.first, row->first.second}, row->second);
    updateShownRows();
}

void TableView::updateShownRows()
{
    if (m_reloading || m_laying)
        return;
    // The range reaches one table height beyond the view on either side: at height 500 and offset
    // 1000 it runs from 500 to 2000, so cells are ready before they scroll in.
    const qreal top = contentOffset().y() - height();
    const qreal bottom = contentOffset().y() + 2.0 * height();
    const auto inRange = [&](const IndexPath &path) {
        const Section &s = m_sections.at(path.section);
        const qreal rowTop = s.tops.at(path.row);
        return rowTop + s.heights.at(path.row) > top && rowTop < bottom;
    };
    for (auto row = m_shown.begin(); row != m_shown.end();) {
        const IndexPath path {row->first.first, row->first.second};
        const bool keep = path.section < m_sections.size() && path.row < numberOfRowsInSection(path.section)
            && inRange(path);
        // Taken first because retireRow() erases the entry; the map's other iterators stay valid.
        const auto next = std::next(row);
        if (!keep)
            retireRow(row);
        row = next;
    }
    for (int sec = 0; sec < m_sections.size(); ++sec) {
        const Section &s = m_sections.at(sec);
        // The first row that ends below the top of the range.
        auto first = std::upper_bound(s.tops.cbegin(), s.tops.cend(), top);
        // The search finds the first row starting past `top`, and the row before it may still
        // reach into the range. With tops 0, 44, 88, 132 and `top` 100 it finds 3 and steps back
        // to 2, which ends at 132.
        int row = int(first - s.tops.cbegin());
        if (row > 0)
            --row;
        for (; row < s.tops.size() && s.tops.at(row) < bottom; ++row) {
            // The row stepped back to may end above the range after all, for example when the
            // whole section lies above it.
            if (inRange({sec, row}) && !m_shown.contains({sec, row}))
                showRow({sec, row});
        }
    }
}

void TableView::showRow(const IndexPath &path)
{
    TableViewDataSource *source = m_source.get();
    TableViewCell *cell = source ? source->cellForRowAtIndexPath(this, path) : nullptr;
    // A row gets a blank cell rather than none, so code that walks `m_shown` can use its cell
    // without a check.
    if (!cell)
        cell = new TableViewCell();
    // A cell the data source took from the queue is no longer waiting there.
    if (!cell->reuseIdentifier().isEmpty()) {
        const auto queue = m_reusable.find(cell->reuseIdentifier());
        if (queue != m_reusable.end())
            queue->removeOne(cell);
    }
    addSubview(cell);
    // Creates the entry. The reference stays valid while other rows are added, as the map does not
    // move its elements.
    Shown &shown = m_shown[keyOf(path)];
    shown.cell = cell;
    placeRow(path, shown);
    // Set either way, since a cell from the queue may carry the state of the row it showed last.
    cell->setSelected(m_selected && *m_selected == path);
    applyEditing(cell, path, false);
    // The data source has just filled the cell for this row: a cell back from the queue still has
    // the layout of the row it showed last (a picture's place where this row has none, or none
    // where it has one), and its frame may not have changed to make it lay itself out again.
    cell->layoutSubviews();
}

void TableView::placeRow(const IndexPath &path, Shown &shown)
{
    const Section &s = m_sections.at(path.section);
    const qreal w = width();
    const qreal y = s.tops.at(path.row);
    const qreal h = s.heights.at(path.row);
    shown.cell->setFrame(QRectF(0, y, w, h));
    shown.cell->show();
    // Without separators a line is hidden and put aside, not deleted, so that switching the style
    // back can use it again.
    if (m_separatorStyle != SeparatorStyle::SingleLine) {
        if (shown.line) {
            shown.line->hide();
            m_spareLines.append(shown.line);
            shown.line = nullptr;
        }
        return;
    }
    const bool last = path.row == s.tops.size() - 1;
    // The last row of a grouped section closes the group with a full-width line. Otherwise, at
    // width 320, a row at 100 with height 44 gets its line at x 15, y 143, 305 wide.
    const qreal inset = last && m_style == Style::Grouped ? 0 : 15;
    const QRectF frame(inset, y + h - 1, w - inset, 1);
    // Separators are kept from one row to the next: making lines anew is what would cost.
    if (!shown.line && !m_spareLines.isEmpty())
        shown.line = m_spareLines.takeLast();
    if (shown.line) {
        auto *line = static_cast<Hairline *>(shown.line);
        line->setFrame(frame);
        line->setColor(m_separatorColor);
        line->show();
        // A reused line may be older than the cell and would lie beneath it.
        line->raise();
    } else {
        shown.line = new Hairline(frame, m_separatorColor);
        addSubview(shown.line);
    }
}

void TableView::retireRow(std::map<Key, Shown>::iterator row)
{
    if (row->second.line) {
        row->second.line->hide();
        m_spareLines.append(row->second.line);
    }
    // Copied out before the erase, which destroys the entry `row` points to.
    TableViewCell *cell = row->second.cell;
    m_shown.erase(row);
    retireCell(cell);
}

void TableView::retireCell(TableViewCell *cell)
{
    // A touch held on this cell is forgotten, so its end cannot act on whatever row the cell shows
    // next.
    if (m_pressed == cell)
        m_pressed = nullptr;
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        // Without an identifier no request could find the cell again. Deletion waits for the event
        // loop, so code still running in the cell can finish.
        cell->deleteLater();
        return;
    }
    m_reusable[cell->reuseIdentifier()].append(cell);
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &path) const
{
    // Null means the row has no cell now, not that the row does not exist. A row slightly out of
    // view can still have one.
    const auto row = m_shown.find(keyOf(path));
    return row == m_shown.end() ? nullptr : row->second.cell;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const auto &[key, shown] : m_shown) {
        if (shown.cell == cell)
            return IndexPath {key.first, key.second};
    }
    return std::nullopt;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &path) const
{
    if (path.section < 0 || path.section >= m_sections.size() || path.row < 0
        || path.row >= numberOfRowsInSection(path.section))
        return QRectF();
    const Section &s = m_sections.at(path.section);
    return QRectF(0, s.tops.at(path.row), width(), s.heights.at(path.row));
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    if (point.x() < 0 || point.x() >= width())
        return std::nullopt;
    for (int sec = 0; sec < m_sections.size(); ++sec) {
        const Section &s = m_sections.at(sec);
        // Finds the last row starting at or above the point. With tops 22 and 66 and heights of
        // 44, y = 70 gives row 1; y = 115 is past that row's end at 110, so the search moves on to
        // the next section. A point on a header matches no row.
        const auto after = std::upper_bound(s.tops.cbegin(), s.tops.cend(), point.y());
        if (after == s.tops.cbegin())
            continue;
        const int row = int(after - s.tops.cbegin()) - 1;
        if (point.y() < s.tops.at(row) + s.heights.at(row))
            return IndexPath {sec, row};
    }
    return std::nullopt;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> out;
    // `m_shown` also holds rows up to a table height away, so the cells are tested against the
    // part really in view.
    const QRectF shown(contentOffset(), QSizeF(size()));
    for (const auto &[key, row] : m_shown) {
        if (row.cell->frame().intersects(shown))
            out.append(row.cell);
    }
    return out;
}

void TableView::selectRowAtIndexPath(const IndexPath &path, bool animated)
{
    if (m_selected && !(*m_selected == path)) {
        if (TableViewCell *old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, animated);
    }
    // Does not tell the delegate; touchesEnded() does that for a tap, so selecting from code
    // causes no callback.
    if (TableViewCell *cell = cellForRowAtIndexPath(path)) {
        m_selected = path;
        cell->setSelected(true, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath &path, bool animated)
{
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        cell->setSelected(false, animated);
    // Cleared even when the row has no cell, or showRow() would select it again on its return.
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
    for (const auto &[key, shown] : m_shown)
        applyEditing(shown.cell, {key.first, key.second}, animated);
}

void TableView::applyEditing(TableViewCell *cell, const IndexPath &path, bool animated)
{
    TableViewDataSource *source = m_source.get();
    TableViewDelegate *delegate = m_tableDelegate.get();
    // With no data source a row counts as editable. An editable row takes its style from the
    // delegate, or Delete when there is none; one that is not editable gets None and stays out of
    // editing mode.
    const bool canEdit = !source || source->canEditRowAtIndexPath(this, path);
    cell->setIndentsWhileEditing(canEdit);
    cell->setEditingStyle(canEdit && delegate ? delegate->editingStyleForRowAtIndexPath(this, path)
            : canEdit                         ? TableViewCell::EditingStyle::Delete
                                              : TableViewCell::EditingStyle::None);
    // Cells already in the right state are left alone, so nothing animates without a change.
    if (cell->isEditing() != (m_editing && canEdit))
        cell->setEditing(m_editing && canEdit, animated);
}

TableViewCell *TableView::cellAt(const QPointF &point) const
{
    // The point is relative to the table, rows to the content: y = 50 at offset 300 looks up 350.
    const auto path = indexPathForRowAtPoint(point + contentOffset());
    return path ? cellForRowAtIndexPath(*path) : nullptr;
}

void TableView::touchesBegan(const QPointF &point)
{
    ScrollView::touchesBegan(point);
    // Remembered even when selection is off, since a tap on the editing control needs it too.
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
    // The touch must end on the cell it began on; sliding off to another row does nothing.
    if (cellAt(point) != cell)
        return;
    const auto path = indexPathForCell(cell);
    if (!path)
        return;
    const QPointF inCell = cell->mapFrom(this, point.toPoint());
    // In editing mode the strip at the cell's left edge belongs to the editing control: a tap
    // there commits the edit and does not select the row.
    if (m_editing && cell->isEditing() && cell->editingStyle() != TableViewCell::EditingStyle::None
        && inCell.x() < TableViewCell::kEditingIndent) {
        if (TableViewDataSource *source = m_source.get())
            source->commitEditingStyle(this, cell->editingStyle(), *path);
        return;
    }
    const bool selectable = m_editing ? m_allowsSelectionDuringEditing : m_allowsSelection;
    if (!selectable)
        return;
    // Selected before the delegate hears of it, so the delegate can deselect the row from its
    // callback. That call comes last, and nothing here uses the cell after it.
    selectRowAtIndexPath(*path, false);
    if (TableViewDelegate *delegate = m_tableDelegate.get())
        delegate->didSelectRowAtIndexPath(this, *path);
}

void TableView::touchesCancelled()
{
    ScrollView::touchesCancelled();
    // A cancelled touch only takes back the highlight; the selection stays as it was.
    if (m_pressed)
        m_pressed->setHighlighted(false);
    m_pressed = nullptr;
}
