/*
 * Watches a web view's input events through a legacy controller and turns them into window
 * allowances and reloads. event() feeds button and key presses to allowance_, which takeWindow()
 * later draws on, and lets everything but F5 go on to the page.
 */
#include "platform/ViewInput.h"

ViewInput::ViewInput(WebKitWebView* view, std::function<void()> reload)
    : view_(view), reload_(std::move(reload)), controller_(gtk_event_controller_legacy_new())
{
    // Capture phase on the view itself: before WebKit hands the event to the page.
    gtk_event_controller_set_propagation_phase(controller_, GTK_PHASE_CAPTURE);
    g_signal_connect(controller_, "event", G_CALLBACK(event), this);
    gtk_widget_add_controller(GTK_WIDGET(view_), controller_);
}

// The view holds the controller and outlives this object, so without the removal event() would be
// called with a dangling `self`.
ViewInput::~ViewInput() { gtk_widget_remove_controller(GTK_WIDGET(view_), controller_); }

gboolean ViewInput::event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self)
{
    auto* input = static_cast<ViewInput*>(self);
    switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS: {
        // The primary button follows links, the middle one opens them in a new window.
        const unsigned button = gdk_button_event_get_button(event);
        if (button != GDK_BUTTON_PRIMARY && button != GDK_BUTTON_MIDDLE) return FALSE;
        GestureAllowance::Thresholds thresholds;
        int time = 0, distance = 0;
        // Read at each press, so a change of the desktop's double-click settings counts from the
        // next click.
        g_object_get(gtk_widget_get_settings(GTK_WIDGET(input->view_)), "gtk-double-click-time", &time,
                     "gtk-double-click-distance", &distance, nullptr);
        thresholds.doubleClickMs = static_cast<std::uint32_t>(time);
        thresholds.doubleClickDistance = distance;
        double x = 0, y = 0;
        gdk_event_get_position(event, &x, &y);
        input->allowance_.press(gdk_event_get_time(event), x, y, button, thresholds);
        return FALSE;
    }
    case GDK_KEY_PRESS:
        if (gdk_key_event_get_keyval(event) == GDK_KEY_F5) {
            input->reload_();
            // TRUE keeps F5 from the page, and the key earns no window.
            return TRUE;
        }
        // Shift or Ctrl pressed alone earns nothing.
        if (!gdk_key_event_is_modifier(event)) input->allowance_.keyPress();
        return FALSE;
    default: return FALSE;
    }
}
