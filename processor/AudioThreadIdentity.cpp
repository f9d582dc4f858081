/*
 * Defines each thread's marker, null until a CallbackScope sets it.
 */
#include "processor/AudioThreadIdentity.h"

thread_local const AudioThreadIdentity* AudioThreadIdentity::currentCallbackOwner = nullptr;
