#pragma once

#include "platform/ScrollView.h"
#include "platform/TableViewCell.h"
#include "platform/WeakDelegate.h"

#include <QHash>
#include <QList>

#include <map>
#include <optional>

class TableView;

struct IndexPath
{
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath &other) const = default;
};

class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *table)
    {
        Q_UNUSED(table)
        return 1;
    }
    virtual int numberOfRowsInSection(TableView *table, int section) = 0;
    // The cell for the row: one the table gives back (dequeueReusableCellWithIdentifier) or a new
    // one; the table owns it. Asked only for rows that come into view.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) = 0;
    virtual QString titleForHeaderInSection(TableView *table, int section)
    {
        Q_UNUSED(table)
        Q_UNUSED(section)
        return QString();
    }
    virtual bool canEditRowAtIndexPath(TableView *table, const IndexPath &path)
    {
        Q_UNUSED(table)
        Q_UNUSED(path)
        return true;
    }
    virtual void commitEditingStyle(
        TableView *table, TableViewCell::EditingStyle style, const IndexPath &path)
    {
        Q_UNUSED(table)
        Q_UNUSED(style)
        Q_UNUSED(path)
    }
};

class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;
    // A negative height means the table's rowHeight.
    virtual qreal heightForRowAtIndexPath(TableView *table, const IndexPath &path)
    {
        Q_UNUSED(table)
        Q_UNUSED(path)
        return -1;
    }
    virtual qreal heightForHeaderInSection(TableView *table, int section)
    {
        Q_UNUSED(table)
        Q_UNUSED(section)
        return -1;
    }
    virtual void didSelectRowAtIndexPath(TableView *table, const IndexPath &path)
    {
        Q_UNUSED(table)
        Q_UNUSED(path)
    }
    virtual TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView *table, const IndexPath &path)
    {
        Q_UNUSED(table)
        Q_UNUSED(path)
        return TableViewCell::EditingStyle::Delete;
    }
};

// A table: sections of rows from its data source, header titles, row heights from its delegate (else
// `rowHeight`), separators, selection and edit mode. Only the rows in view, and a margin of one view
// height above and below, have cells: a row that scrolls out gives its cell to the reuse queue of its
// reuse identifier (a cell without one is deleted), and the data source takes it back with
// dequeueReusableCellWithIdentifier. reloadData() asks the data source again for the rows in view.
class TableView : public ScrollView
{
    Q_OBJECT

public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(QWidget *parent = nullptr, Style style = Style::Plain);
    explicit TableView(const QRectF &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    void setDataSource(TableViewDataSource *source) { m_source = source; }
    void setTableDelegate(TableViewDelegate *delegate) { m_tableDelegate = delegate; }
    Style style() const { return m_style; }
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    void setSeparatorStyle(SeparatorStyle style);
    void setSeparatorColor(const QColor &color);
    void setTableHeaderView(QWidget *view);
    void setTableFooterView(QWidget *view);
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }

    void reloadData();
    // One reloadData() at the next turn of the event loop however often it is asked for; a
    // reloadData() before then makes it needless.
    void setNeedsReload();
    bool needsReload() const { return m_reloadPending; }
    // Asks the data source again for those rows that have cells (rows out of view ask when they
    // come into view); each row's old cell waits in the reuse queue for it.
    void reloadRowsAtIndexPaths(const QList<IndexPath> &paths);
    // A cell that left the table, made ready for another row; none when the queue is empty.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell shown for the row; none when there is no such row or it is out of view.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF &point) const;
    QList<TableViewCell *> visibleCells() const;
    QRectF rectForRowAtIndexPath(const IndexPath &path) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const IndexPath &path, bool animated);
    void deselectRowAtIndexPath(const IndexPath &path, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated);

    void touchesBegan(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

protected:
    void scrolled() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Section
    {
        QString title;
        qreal headerHeight = 0;
        // Row tops in content coordinates and row heights, one per row.
        QList<qreal> tops;
        QList<qreal> heights;
        View *header = nullptr;
    };
    // A row that has a cell: the cell and its separator (none without separators).
    struct Shown
    {
        TableViewCell *cell = nullptr;
        View *line = nullptr;
    };
    using Key = std::pair<int, int>;
    static Key keyOf(const IndexPath &path) { return {path.section, path.row}; }

    void layoutRows();
    // Gives the rows that came into view their cells and takes them from those that left.
    void updateShownRows();
    void showRow(const IndexPath &path);
    void placeRow(const IndexPath &path, Shown &shown);
    void retireCell(TableViewCell *cell);
    void retireRow(std::map<Key, Shown>::iterator row);
    void applyEditing(TableViewCell *cell, const IndexPath &path, bool animated);
    void applyEditing(bool animated);
    TableViewCell *cellAt(const QPointF &point) const;

    Style m_style;
    WeakDelegate<TableViewDataSource> m_source;
    WeakDelegate<TableViewDelegate> m_tableDelegate;
    QList<Section> m_sections;
    std::map<Key, Shown> m_shown;
    QHash<QString, QList<TableViewCell *>> m_reusable;
    QList<View *> m_spareLines;
    bool m_reloading = false;
    bool m_laying = false;
    bool m_reloadPending = false;
    qreal m_rowHeight = 44;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_footer;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
    std::optional<IndexPath> m_selected;
    QPointer<TableViewCell> m_pressed;
};
