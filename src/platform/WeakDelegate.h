#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly. Delegates are abstract classes, not QObjects, so the guard watches the
// QObject the delegate also is (every screen is one); a delegate that is gone reads as none and is
// simply not called. A delegate that is no QObject at all is held as a plain pointer.
template<class T> class WeakDelegate
{
public:
    WeakDelegate() = default;
    WeakDelegate(T *delegate) { *this = delegate; } // NOLINT: assignable from a plain pointer

    WeakDelegate &operator=(T *delegate)
    {
        m_delegate = delegate;
        m_guard = dynamic_cast<QObject *>(delegate);
        m_guarded = m_guard != nullptr;
        return *this;
    }

    T *get() const
    {
        if (m_guarded && m_guard.isNull())
            return nullptr;
        return m_delegate;
    }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
