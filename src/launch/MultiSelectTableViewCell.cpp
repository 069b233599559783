#include "launch/MultiSelectTableViewCell.h"

#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

#include <QEvent>
#include <cmath>

namespace {
constexpr qreal indicatorSize = 22;
const QColor markedTint(223, 230, 250);
} // namespace

MultiSelectTableViewCell::MultiSelectTableViewCell(
    Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    // On the phone it lies in the content view just left of its edge; a widget cannot show outside
    // its parent, so here it lies on the cell and keeps to the content view's left edge as it moves.
    m_selectedIndicator = new ImageView(this);
    placeIndicator();
    contentView()->installEventFilter(this);
    applyLook();
}

void MultiSelectTableViewCell::placeIndicator()
{
    if (!m_selectedIndicator)
        return;
    const qreal y = std::floor(std::abs(frame().height() - indicatorSize) / 2);
    const qreal x = contentView()->frame().x() - indicatorSize;
    m_selectedIndicator->setFrame(QRectF(x, y, indicatorSize, indicatorSize));
    m_selectedIndicator->raise();
}

bool MultiSelectTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeIndicator();
    return TableViewCell::eventFilter(watched, event);
}

void MultiSelectTableViewCell::setChecked(bool checked)
{
    m_checked = checked;
    applyLook();
}

void MultiSelectTableViewCell::changeMSelectedState()
{
    m_checked = !m_checked;
    layoutSubviews();
}

void MultiSelectTableViewCell::setEditing(bool editing, bool animated)
{
    TableViewCell::setEditing(editing, animated);
}

void MultiSelectTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Kept vertically centred as the row's height changes.
    placeIndicator();
    applyLook();
}

void MultiSelectTableViewCell::applyLook()
{
    setBackgroundColor(m_checked && isEditing() ? markedTint : QColor(Qt::transparent));
    textLabel()->setTextColor(m_checked ? QColor(Qt::black) : QColor(128, 128, 128));
    m_selectedIndicator->setImage(Bundle::imageNamed(
        m_checked ? QStringLiteral("device_list_checkbox_checked") : QStringLiteral("device_list_checkbox")));
    // Setting the accessory lays the row out again: only a change may do that.
    const Accessory accessory = m_checked ? Accessory::Checkmark : Accessory::None;
    if (accessoryType() != accessory)
        setAccessoryType(accessory);
}
