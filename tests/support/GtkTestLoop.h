#pragma once
// For the checks of GTK code in a real window under Xvfb: what GTK, GDK and
// GLib complain of while a check runs, and running GTK's loop until a
// condition holds.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace velmarin::test {

// GTK, GDK and GLib tell of a fault they met (a widget used in a state it
// cannot be in, a request on a window that is gone) in a warning or a
// critical message, and go on. While one lives, those messages are kept
// here, off the standard error, instead. They all pass through GLib's log
// writer, which a process sets once: the first recorder sets it, and outside
// a recorder's life it writes as GLib's own does.
class GtkComplaints {
public:
    GtkComplaints() {
        static const bool writerSet = (g_log_set_writer_func(&write, nullptr, nullptr), true);
        (void)writerSet;
        current() = this;
    }
    ~GtkComplaints() { current() = nullptr; }
    GtkComplaints(const GtkComplaints&) = delete;
    GtkComplaints& operator=(const GtkComplaints&) = delete;

    // Every message so far, a line each; empty when there was none.
    const std::string& text() const { return text_; }

private:
    static GtkComplaints*& current() {
        static GtkComplaints* recorder = nullptr;
        return recorder;
    }

    static GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
        GtkComplaints* recorder = current();
        if (!recorder || !(level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)))
            return g_log_writer_default(level, fields, count, data);
        std::string domain, message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const auto* value = static_cast<const char*>(fields[i].value);
            // A length of -1 is text that ends with its NUL.
            std::string text = fields[i].length < 0 ? std::string(value) : std::string(value, fields[i].length);
            if (key == "GLIB_DOMAIN") domain = std::move(text);
            if (key == "MESSAGE") message = std::move(text);
        }
        recorder->text_ += domain + ": " + message + "\n";
        return G_LOG_WRITER_HANDLED;
    }

    std::string text_;
};

// Runs GTK's loop, sleeping in it between its events, until done holds; false
// when it still does not after seconds, which only a hang reaches.
inline bool runGtkUntil(const std::function<bool()>& done, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // A timer of the check's own wakes the loop to look at the clock.
    const guint tick = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
}

}  // namespace velmarin::test
