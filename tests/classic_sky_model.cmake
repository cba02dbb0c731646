# SPDX-License-Identifier: GPL-3.0-or-later
# Included by CTest before it runs the tests: the tests written against the classic sky
# model's numbers run under it (a test of the precise model chooses it itself, with --model
# or the site's model).
set(ENV{VELMORA_SKY_MODEL} classic)
