// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library that is not a plug-in: it exports neither VSTPluginMain
// nor main.
#ifdef _WIN32
#define TAMZOR_TEST_EXPORT __declspec(dllexport)
#else
#define TAMZOR_TEST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" TAMZOR_TEST_EXPORT int tamzorUnrelatedFunction() { return 42; }
