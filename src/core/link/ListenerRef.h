#pragma once

#include <memory>

// Lets the link managers hold their one listener the way the screens expect (it keeps receiving
// after it has been popped, until the next screen takes over) without ever calling a listener that
// has been destroyed meanwhile. A listener carries a ListenerLife; a ListenerRef to it reads as
// nullptr once the listener is gone.
class ListenerLife
{
public:
    ListenerLife() = default;
    // A copied listener is a different listener: it gets its own life.
    ListenerLife(const ListenerLife &) { }
    ListenerLife &operator=(const ListenerLife &) { return *this; }

    std::weak_ptr<const void> token() const { return m_token; }

private:
    std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
};

template<class Listener> class ListenerRef
{
public:
    ListenerRef() = default;
    explicit ListenerRef(Listener *listener)
        : m_listener(listener)
        , m_token(listener ? listener->listenerLife().token() : std::weak_ptr<const void>())
    { }

    Listener *get() const { return m_token.expired() ? nullptr : m_listener; }

private:
    Listener *m_listener = nullptr;
    std::weak_ptr<const void> m_token;
};
