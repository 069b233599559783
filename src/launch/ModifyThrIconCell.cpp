/*
 * Builds icon editor rows from their interface file and finds their label and picture by object
 * name on each call, so no pointers are kept. fromInterfaceFile() returns a cell without a parent,
 * which the caller has to take over, or null when the file or a cell directly under its root is
 * missing.
 */
#include "launch/ModifyThrIconCell.h"

#include "core/ui/ViewUtil.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"

#include "ui_ModifyThrIconCell.h"
REGISTER_INTERFACE_FILE("ModifyThrIconCell", Ui::ModifyThrIconCell)

ModifyThrIconCell::ModifyThrIconCell(QWidget *parent)
    : TableViewCell(Style::Default, QString(), parent)
{ }

ModifyThrIconCell::ModifyThrIconCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{ }

Label *ModifyThrIconCell::myTextLabel() const
{
    return findChild<Label *>(QStringLiteral("myTextLabel"));
}

ImageView *ModifyThrIconCell::myImageView() const
{
    return findChild<ImageView *>(QStringLiteral("myImageView"));
}

void ModifyThrIconCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
}

ModifyThrIconCell *ModifyThrIconCell::fromInterfaceFile(QObject *owner)
{
    View *root = ViewUtil::loadXIBLayout(owner, QStringLiteral("ModifyThrIconCell"));
    if (!root)
        return nullptr;
    auto *cell = root->findChild<ModifyThrIconCell *>(QString(), Qt::FindDirectChildrenOnly);
    // Deleting root deletes its children, so the cell has to be detached first.
    if (cell)
        cell->setParent(nullptr);
    delete root;
    return cell;
}
