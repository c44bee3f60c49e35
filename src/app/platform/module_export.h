// Marks the entry point of a module (platform/app_modules.h) as what the module exports.
#pragma once

#if defined(_WIN32)
#define DROPLINE_MODULE_EXPORT __declspec(dllexport)
#else
#define DROPLINE_MODULE_EXPORT __attribute__((visibility("default")))
#endif
