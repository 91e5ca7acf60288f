#pragma once

// Internal glue between the layer and the Firebird object API; not for users of the layer.

#include <firebird/Interface.h>
#include <utility>

namespace qor::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

/// The character set of an error's text: the connection's (WIN1251) once attached; before,
/// the server names files as the file system holds them, in UTF-8.
enum class ErrorText { Connection, Utf8 };

/// Runs `f` with a throwing status wrapper and turns a Firebird exception into DbError.
template <class F>
auto call(F&& f, ErrorText text = ErrorText::Connection)
    -> decltype(f(std::declval<Firebird::ThrowStatusWrapper&>()));

[[noreturn]] void raise(Firebird::IStatus* status, ErrorText text);

/// Releases an interface on scope exit unless it was handed on.
template <class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T* p)
        : m_p(p)
    { }
    Ref(Ref&& o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    { }
    Ref& operator=(Ref&& o) noexcept
    {
        reset(std::exchange(o.m_p, nullptr));
        return *this;
    }
    ~Ref() { reset(); }
    void reset(T* p = nullptr)
    {
        if (m_p) {
            if constexpr (requires(T * x) { x->release(); })
                m_p->release();
            else
                m_p->dispose(); // builders are disposed, not reference counted
        }
        m_p = p;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T* take() { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};

template <class F>
auto call(F&& f, ErrorText text) -> decltype(f(std::declval<Firebird::ThrowStatusWrapper&>()))
{
    Firebird::IStatus* raw = master()->getStatus();
    Firebird::ThrowStatusWrapper st(raw);
    struct Dispose
    {
        Firebird::ThrowStatusWrapper& s;
        ~Dispose() { s.dispose(); }
    } guard { st };
    try {
        return f(st);
    } catch (const Firebird::FbException& e) {
        raise(e.getStatus(), text);
    }
}

} // namespace qor::db::fb
