// Small preprocessor helpers for walking the argument types of a host member row (at most four).
#pragma once

#define ZEB_PP_NARGS(...) ZEB_PP_NARGS_(__VA_ARGS__ __VA_OPT__(, ) 4, 3, 2, 1, 0)
#define ZEB_PP_NARGS_(a, b, c, d, n, ...) n
#define ZEB_PP_CAT(a, b) ZEB_PP_CAT_(a, b)
#define ZEB_PP_CAT_(a, b) a##b

// F(type, position) for each type, separated by commas (LIST) or by nothing (SEQ).
#define ZEB_PP_LIST(F, ...) ZEB_PP_CAT(ZEB_PP_LIST_, ZEB_PP_NARGS(__VA_ARGS__))(F, __VA_ARGS__)
#define ZEB_PP_LIST_0(F, ...)
#define ZEB_PP_LIST_1(F, a) F(a, 1)
#define ZEB_PP_LIST_2(F, a, b) F(a, 1), F(b, 2)
#define ZEB_PP_LIST_3(F, a, b, c) F(a, 1), F(b, 2), F(c, 3)
#define ZEB_PP_LIST_4(F, a, b, c, d) F(a, 1), F(b, 2), F(c, 3), F(d, 4)
#define ZEB_PP_SEQ(F, ...) ZEB_PP_CAT(ZEB_PP_SEQ_, ZEB_PP_NARGS(__VA_ARGS__))(F, __VA_ARGS__)
#define ZEB_PP_SEQ_0(F, ...)
#define ZEB_PP_SEQ_1(F, a) F(a, 1)
#define ZEB_PP_SEQ_2(F, a, b) F(a, 1) F(b, 2)
#define ZEB_PP_SEQ_3(F, a, b, c) F(a, 1) F(b, 2) F(c, 3)
#define ZEB_PP_SEQ_4(F, a, b, c, d) F(a, 1) F(b, 2) F(c, 3) F(d, 4)
