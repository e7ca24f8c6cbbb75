<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="10">
        <source>english_us</source>
        <translation>english_us</translation>
    </message>
    <message id="100">
        <source>Brantlow Vuzu</source>
        <translation>Brantlow Vuzu</translation>
    </message>
    <message id="57344">
        <source>Brantlow</source>
        <translation>Brantlow</translation>
    </message>
</context>
</TS>
