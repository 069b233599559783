#pragma once

#include "platform/TableViewCell.h"

#include <QPointer>

class ImageView;
class Label;

// A device list row that can be marked in edit mode: a checkbox waits just left of the content,
// where the table's edit-mode indent brings it into view, and the marked row is tinted and ticked.
class MultiSelectTableViewCell : public TableViewCell
{
    Q_OBJECT

public:
    MultiSelectTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    bool mChecked() const { return m_checked; }
    void setChecked(bool checked);
    // Flips the mark and lays the row out again.
    void changeMSelectedState();

    ImageView *mSelectedIndicator() const { return m_selectedIndicator; }
    void setMSelectedIndicator(ImageView *indicator) { m_selectedIndicator = indicator; }

    void setEditing(bool editing, bool animated) override;
    void layoutSubviews() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();
    void placeIndicator();

    bool m_checked = false;
    QPointer<ImageView> m_selectedIndicator;
    // Declared for the row's own layout; nothing fills them.
    QPointer<ImageView> m_contentImageView;
    QPointer<Label> m_contentName;
    QPointer<Label> m_contentModel;
    QPointer<ImageView> m_contentStatus;
    QPointer<ImageView> m_contentEdit;
};
