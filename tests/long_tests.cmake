# Read by ctest after the test programs have listed their tests: the ones
# that take seconds, with about the seconds they take on two cores.
set_tests_properties(EditorUnderRandomUse.KeepsRunningAndComesBackHomeAfterEveryStep PROPERTIES COST 25)
set_tests_properties(SaveRace.TwoEditorsSavingOneClipNeverLoseOrDamageIt
                     SaveRace.TwoEditorsEndingUnsavedAtOnceKeepACopyEach PROPERTIES COST 10)
set_tests_properties(NumberText.PortableWritingMatchesTheLibrary
                     ClipSheets.PaddingAndBorderSeparateTheCellsAndTheAtlasSaysWhere PROPERTIES COST 5)
