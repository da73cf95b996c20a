#pragma once
// WebKit for the adapters, loaded when the first web view is made instead of when the program
// starts: binding WebKit's symbols at start would delay the cover by tens of milliseconds, and
// the cover needs none of them. Include this instead of <webkit/webkit.h>.
//
// Each WebKit (or libsoup) function the adapters call is named below and reached through the
// loaded library. A call to one that is not named fails to link (the program does not link
// WebKit): add a line for it.
#include <webkit/webkit.h>

namespace WebKitLibrary {
// The address of a function of WebKit or of a library it brings; loads WebKit on first use.
// Throws std::runtime_error when WebKit or the function cannot be found.
void* function(const char* name);
}  // namespace WebKitLibrary

// The address is looked up once per place of call.
#define BOOK_WEBKIT(name)                                                                              \
    ([] {                                                                                              \
        static const auto found = reinterpret_cast<decltype(&::name)>(WebKitLibrary::function(#name)); \
        return found;                                                                                  \
    }())

// clang-format off
#define soup_message_headers_get_one BOOK_WEBKIT(soup_message_headers_get_one)
#define webkit_download_cancel BOOK_WEBKIT(webkit_download_cancel)
#define webkit_find_controller_count_matches BOOK_WEBKIT(webkit_find_controller_count_matches)
#define webkit_find_controller_search BOOK_WEBKIT(webkit_find_controller_search)
#define webkit_find_controller_search_finish BOOK_WEBKIT(webkit_find_controller_search_finish)
#define webkit_find_controller_search_next BOOK_WEBKIT(webkit_find_controller_search_next)
#define webkit_find_controller_search_previous BOOK_WEBKIT(webkit_find_controller_search_previous)
#define webkit_media_error_quark BOOK_WEBKIT(webkit_media_error_quark)
#define webkit_navigation_action_get_request BOOK_WEBKIT(webkit_navigation_action_get_request)
#define webkit_navigation_action_is_user_gesture BOOK_WEBKIT(webkit_navigation_action_is_user_gesture)
#define webkit_navigation_policy_decision_get_navigation_action BOOK_WEBKIT(webkit_navigation_policy_decision_get_navigation_action)
#define webkit_network_error_quark BOOK_WEBKIT(webkit_network_error_quark)
#define webkit_network_session_new_ephemeral BOOK_WEBKIT(webkit_network_session_new_ephemeral)
#define webkit_policy_decision_ignore BOOK_WEBKIT(webkit_policy_decision_ignore)
#define webkit_policy_decision_use BOOK_WEBKIT(webkit_policy_decision_use)
#define webkit_policy_error_quark BOOK_WEBKIT(webkit_policy_error_quark)
#define webkit_print_operation_new BOOK_WEBKIT(webkit_print_operation_new)
#define webkit_print_operation_print BOOK_WEBKIT(webkit_print_operation_print)
#define webkit_print_operation_run_dialog BOOK_WEBKIT(webkit_print_operation_run_dialog)
#define webkit_print_operation_set_print_settings BOOK_WEBKIT(webkit_print_operation_set_print_settings)
#define webkit_response_policy_decision_is_mime_type_supported BOOK_WEBKIT(webkit_response_policy_decision_is_mime_type_supported)
#define webkit_script_dialog_close BOOK_WEBKIT(webkit_script_dialog_close)
#define webkit_script_dialog_confirm_set_confirmed BOOK_WEBKIT(webkit_script_dialog_confirm_set_confirmed)
#define webkit_script_dialog_get_dialog_type BOOK_WEBKIT(webkit_script_dialog_get_dialog_type)
#define webkit_script_dialog_get_message BOOK_WEBKIT(webkit_script_dialog_get_message)
#define webkit_script_dialog_prompt_get_default_text BOOK_WEBKIT(webkit_script_dialog_prompt_get_default_text)
#define webkit_script_dialog_prompt_set_text BOOK_WEBKIT(webkit_script_dialog_prompt_set_text)
#define webkit_script_dialog_ref BOOK_WEBKIT(webkit_script_dialog_ref)
#define webkit_script_dialog_unref BOOK_WEBKIT(webkit_script_dialog_unref)
#define webkit_security_manager_register_uri_scheme_as_display_isolated BOOK_WEBKIT(webkit_security_manager_register_uri_scheme_as_display_isolated)
#define webkit_security_manager_register_uri_scheme_as_local BOOK_WEBKIT(webkit_security_manager_register_uri_scheme_as_local)
#define webkit_settings_set_enable_developer_extras BOOK_WEBKIT(webkit_settings_set_enable_developer_extras)
#define webkit_settings_set_hardware_acceleration_policy BOOK_WEBKIT(webkit_settings_set_hardware_acceleration_policy)
#define webkit_uri_request_get_http_method BOOK_WEBKIT(webkit_uri_request_get_http_method)
#define webkit_uri_request_get_uri BOOK_WEBKIT(webkit_uri_request_get_uri)
#define webkit_uri_scheme_request_finish BOOK_WEBKIT(webkit_uri_scheme_request_finish)
#define webkit_uri_scheme_request_finish_error BOOK_WEBKIT(webkit_uri_scheme_request_finish_error)
#define webkit_uri_scheme_request_get_http_headers BOOK_WEBKIT(webkit_uri_scheme_request_get_http_headers)
#define webkit_uri_scheme_request_get_http_method BOOK_WEBKIT(webkit_uri_scheme_request_get_http_method)
#define webkit_uri_scheme_request_get_uri BOOK_WEBKIT(webkit_uri_scheme_request_get_uri)
#define webkit_uri_scheme_request_get_web_view BOOK_WEBKIT(webkit_uri_scheme_request_get_web_view)
#define webkit_web_context_get_security_manager BOOK_WEBKIT(webkit_web_context_get_security_manager)
#define webkit_web_context_new BOOK_WEBKIT(webkit_web_context_new)
#define webkit_web_context_register_uri_scheme BOOK_WEBKIT(webkit_web_context_register_uri_scheme)
#define webkit_web_context_set_cache_model BOOK_WEBKIT(webkit_web_context_set_cache_model)
#define webkit_web_view_execute_editing_command BOOK_WEBKIT(webkit_web_view_execute_editing_command)
#define webkit_web_view_get_find_controller BOOK_WEBKIT(webkit_web_view_get_find_controller)
#define webkit_web_view_get_settings BOOK_WEBKIT(webkit_web_view_get_settings)
#define webkit_web_view_get_title BOOK_WEBKIT(webkit_web_view_get_title)
#define webkit_web_view_get_uri BOOK_WEBKIT(webkit_web_view_get_uri)
#define webkit_web_view_load_alternate_html BOOK_WEBKIT(webkit_web_view_load_alternate_html)
#define webkit_web_view_load_html BOOK_WEBKIT(webkit_web_view_load_html)
#define webkit_web_view_load_uri BOOK_WEBKIT(webkit_web_view_load_uri)
#define webkit_web_view_reload BOOK_WEBKIT(webkit_web_view_reload)
#define webkit_web_view_set_zoom_level BOOK_WEBKIT(webkit_web_view_set_zoom_level)
// clang-format on
// The type functions (webkit_web_view_get_type and the others) are defined in WebKitLibrary.cpp,
// because the headers' own inline casts call them by name.
