/*
 * Builds a discovery row from its interface file and turns its button taps into the two callbacks
 * its owner may set. Edit mode slides the content aside, at once or animated, and the checked
 * state swaps the check mark and text colours.
 */
#include "setup/ListMachineCell.h"

#include "core/ui/ViewUtil.h"
#include "platform/Animator.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"

#include "ui_ListMachineCell.h"

#include <QPointer>

REGISTER_INTERFACE_FILE("ListMachineCell", Ui::ListMachineCell)

ListMachineCell::ListMachineCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{ }

ListMachineCell *ListMachineCell::fromInterfaceFile(QObject *owner)
{
    View *content = ViewUtil::loadXIBLayout(owner, QStringLiteral("ListMachineCell"));
    if (!content)
        return nullptr;
    auto *cell = new ListMachineCell;
    content->setParent(cell->contentView());
    content->setFrame(QRectF(QPointF(0, 0), content->frame().size()));
    // Moving the content to a new parent hid it, so it has to be shown again.
    content->show();
    cell->m_myContentView = outlet<View>(content, "myContentView");
    cell->m_myIconImageView = outlet<ImageView>(content, "myIconImageView");
    cell->m_myNameTextView = outlet<Label>(content, "myNameTextView");
    cell->m_modelLabel = outlet<Label>(content, "modelLabel");
    cell->m_statusImage = outlet<ImageView>(content, "statusImage");
    cell->m_editButton = outlet<Button>(content, "editButton");
    cell->m_itemButton = outlet<Button>(content, "itemButton");
    cell->m_checkMarkImageView = outlet<ImageView>(content, "checkMarkImageView");
    connect(cell->m_itemButton, &Button::touchUpInside, cell, &ListMachineCell::onItemButtonClick);
    // The edit button reports through the delete callback.
    connect(cell->m_editButton, &Button::touchUpInside, cell, &ListMachineCell::onDeleteButtonClick);
    return cell;
}

void ListMachineCell::onItemButtonClick()
{
    // Calling an empty std::function throws, so a row without a callback ignores the tap.
    if (onItemClick)
        onItemClick();
}

void ListMachineCell::onDeleteButtonClick()
{
    if (onDeleteClick)
        onDeleteClick();
}

void ListMachineCell::setEditing(bool editing, bool animated)
{
    TableViewCell::setEditing(editing, animated);
    // A cell made by the constructor alone has no content view to move.
    if (!m_myContentView)
        return;
    const QRectF from = m_myContentView->frame();
    // The right edge stays at 320 either way (40 + 280 and 10 + 310); only the left edge moves, by
    // 30 points.
    const QRectF to(editing ? 40 : 10, from.y(), editing ? 280 : 310, from.height());
    if (!animated) {
        m_myContentView->setFrame(to);
        return;
    }
    // The animation outlives this call, so it holds a guarded pointer and skips its steps once the
    // view is gone.
    QPointer<View> content = m_myContentView;
    Animator::run(this, kEditingSeconds, [content, from, to](qreal p) {
        // Starts from the frame the view has now. Going from 10 to 40, the halfway step p = 0.5
        // gives x = 25 and width = 295.
        if (content)
            content->setFrame(QRectF(from.x() + (to.x() - from.x()) * p, from.y(),
                from.width() + (to.width() - from.width()) * p, from.height()));
    });
}

void ListMachineCell::setChecked(bool checked)
{
    // A cell without the picture still changes its text colours and keeps the state.
    if (m_checkMarkImageView) {
        m_checkMarkImageView->setImage(Bundle::imageNamed(
            checked ? QStringLiteral("device_list_checkbox_checked") : QStringLiteral("device_list_checkbox")));
    }
    textLabel()->setTextColor(checked ? QColor(Qt::blue) : QColor(Qt::black));
    detailTextLabel()->setTextColor(checked ? QColor(Qt::white) : QColor(Qt::gray));
    m_checked = checked;
}
