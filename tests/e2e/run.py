#!/usr/bin/env python3
"""Runs the end-to-end suites against the zelvanor binary given as argument."""

import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

if len(sys.argv) > 1:
    os.environ["ZELVANOR_BINARY"] = os.path.abspath(sys.argv[1])
if len(sys.argv) > 2:
    os.environ["ZELVANOR_E2E_ARTIFACTS"] = os.path.abspath(sys.argv[2])
pattern = os.environ.get("ZELVANOR_E2E_PATTERN", "test_*.py")

import harness  # noqa: E402


class Result(unittest.TextTestResult):
    def startTest(self, test):
        # Evidence kept on a timeout is named after the test that waited.
        harness.name_evidence_after(test)
        super().startTest(test)


suite = unittest.defaultTestLoader.discover(here, pattern=pattern)
result = unittest.TextTestRunner(verbosity=2, resultclass=Result).run(suite)
failed = len(result.failures) + len(result.errors)
print(f"{result.testsRun - failed - len(result.skipped)} passed, {failed} failed, {len(result.skipped)} skipped")
sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)
