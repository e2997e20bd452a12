#pragma once

// The headless toolkit: the AppKit classes this system's windows are made of.

#include "platform/appkit/ns_application.h"
#include "platform/appkit/ns_autorelease_pool.h"
#include "platform/appkit/ns_bundle.h"
#include "platform/appkit/ns_button.h"
#include "platform/appkit/ns_number_formatter.h"
#include "platform/appkit/ns_popup_button.h"
#include "platform/appkit/ns_stack_view.h"
#include "platform/appkit/ns_stepper.h"
#include "platform/appkit/ns_text_field.h"
#include "platform/appkit/ns_value_transformer.h"
#include "platform/appkit/ns_view_controller.h"
#include "platform/appkit/ns_window.h"
