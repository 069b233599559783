#pragma once

#include "platform/View.h"

class ImageView;
class Label;

// A row of a table: an image, a text and a detail text laid out by style, an accessory, a content
// view for the cell's own subviews. Subclasses lay out their own views in layoutSubviews() and may
// react to the table's edit mode in setEditing().
class TableViewCell : public View
{
    Q_OBJECT

public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class Accessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class EditingStyle { None, Delete, Insert };

    explicit TableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }
    Label *textLabel() const { return m_textLabel; }
    Label *detailTextLabel() const { return m_detailLabel; }
    ImageView *imageView() const { return m_imageView; }

    Accessory accessoryType() const { return m_accessory; }
    void setAccessoryType(Accessory accessory);
    QWidget *accessoryView() const { return m_accessoryView; }
    // A view at the row's right end. Unlike the drawn accessory it stays in edit mode, beside the
    // content moved right.
    void setAccessoryView(QWidget *view);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    // The editing control the table shows in edit mode (set by the table).
    void setEditingStyle(EditingStyle style) { m_editingStyle = style; }
    EditingStyle editingStyle() const { return m_editingStyle; }
    // Whether the content moves right in edit mode (set by the table).
    void setIndentsWhileEditing(bool indents) { m_indents = indents; }

    // The table is about to hand the cell out again for another row: it is neither selected nor
    // highlighted any more. Subclasses reset their own row state; call the base.
    virtual void prepareForReuse();

    // Lays out the standard views; call the base first when overriding.
    virtual void layoutSubviews();

    static constexpr qreal kEditingIndent = 38;

Q_SIGNALS:
    void deleteControlTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QString m_reuseIdentifier;
    View *m_contentView;
    Label *m_textLabel;
    Label *m_detailLabel;
    ImageView *m_imageView;
    Accessory m_accessory = Accessory::None;
    QWidget *m_accessoryView = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    EditingStyle m_editingStyle = EditingStyle::Delete;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_indents = true;
};
